// A JSON fixture text parsed into a document; a text that does not parse
// fails the test with the parser's message.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "definition/json_file.h"

inline rapidjson::Document ParseFixture(const std::string& text) {
  rapidjson::Document document;
  const rapidjson::ParseResult result = ParseJsonText(text, document);
  EXPECT_FALSE(result.IsError()) << "bad fixture: " << ParseErrorMessage(result) << " in " << text;
  return document;
}
