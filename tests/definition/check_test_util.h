// Small helpers shared by the definition check tests.
#pragma once

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "definition/json_file.h"

inline rapidjson::Document ParseOrFail(const std::string& text) {
  rapidjson::Document document;
  const rapidjson::ParseResult result = ParseJsonText(text, document);
  EXPECT_FALSE(result.IsError()) << ParseErrorMessage(result) << " in " << text;
  return document;
}

// The message thrown by call, or "" when it returns normally.
template <typename Call>
std::string MessageOf(Call&& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}
