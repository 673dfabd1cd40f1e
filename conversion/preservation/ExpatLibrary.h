// ExpatLibrary: expat's XML parser, loaded when a run first reads a DAT, as most runs never do.
#pragma once

#include <expat.h>

#include "platform/SharedLibrary.h"

namespace sorrelin {

// The functions of expat the program calls, each looked up once.
struct ExpatLibrary {
  ExpatLibrary();

  SharedLibrary Library;
  decltype(&::XML_ParserCreate) XML_ParserCreate;
  decltype(&::XML_ParserFree) XML_ParserFree;
  decltype(&::XML_SetUserData) XML_SetUserData;
  decltype(&::XML_SetElementHandler) XML_SetElementHandler;
  decltype(&::XML_SetCharacterDataHandler) XML_SetCharacterDataHandler;
  decltype(&::XML_Parse) XML_Parse;
  decltype(&::XML_StopParser) XML_StopParser;
  decltype(&::XML_GetErrorCode) XML_GetErrorCode;
  decltype(&::XML_ErrorString) XML_ErrorString;
  decltype(&::XML_GetCurrentLineNumber) XML_GetCurrentLineNumber;
};

// expat, loaded on the first call. Throws std::runtime_error with the loader's reason when it
// cannot be loaded.
const ExpatLibrary& Expat();

}  // namespace sorrelin
