// SharedLibrary: dlopen and dlsym behind an owner.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace sorrelin {

// Holds one library handle for the object's lifetime and finds symbols through it, so a function
// obtained from Get must not be called once the object is gone.
SharedLibrary::SharedLibrary(const std::string& Name) : name_(Name) {
  // RTLD_NOW makes unresolved functions fail here, not at a later call.
  handle_ = ::dlopen(Name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    throw std::runtime_error(reason != nullptr ? reason : Name + " cannot be loaded");
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

void* SharedLibrary::Address(const char* Symbol) const {
  ::dlerror();
  void* address = ::dlsym(handle_, Symbol);
  if (address == nullptr) throw std::runtime_error(name_ + " has no " + Symbol);
  return address;
}

}  // namespace sorrelin
