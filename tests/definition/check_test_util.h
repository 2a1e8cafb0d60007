// Small helpers shared by the definition check tests.
#pragma once

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "definition/json_file.h"
#include "json_fixture.h"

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
