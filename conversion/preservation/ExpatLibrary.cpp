// ExpatLibrary: expat by the soname found at build time, each function taken by its name.
#include "conversion/preservation/ExpatLibrary.h"

namespace sorrelin {

#define SORRELIN_TAKE(Name) Name(Library.Get<decltype(&::Name)>(#Name))
ExpatLibrary::ExpatLibrary()
    : Library(SORRELIN_EXPAT_LIBRARY),
      SORRELIN_TAKE(XML_ParserCreate),
      SORRELIN_TAKE(XML_ParserFree),
      SORRELIN_TAKE(XML_SetUserData),
      SORRELIN_TAKE(XML_SetElementHandler),
      SORRELIN_TAKE(XML_SetCharacterDataHandler),
      SORRELIN_TAKE(XML_Parse),
      SORRELIN_TAKE(XML_StopParser),
      SORRELIN_TAKE(XML_GetErrorCode),
      SORRELIN_TAKE(XML_ErrorString),
      SORRELIN_TAKE(XML_GetCurrentLineNumber) {}
#undef SORRELIN_TAKE

const ExpatLibrary& Expat() { return LoadOnce<ExpatLibrary>(); }

}  // namespace sorrelin
