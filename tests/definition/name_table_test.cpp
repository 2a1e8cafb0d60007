/*
 * Pins down how component type names in a definition turn into codes. FindTableId searches a table
 * for a name and returns its code, or the default passed by the caller. Several names may share
 * one code, as "dir" and "folder" do.
 */
#include "definition/component_type.h"

#include <gtest/gtest.h>

TEST(ComponentTypeTable, MapsEveryNameAndAlias) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"static_text", ComponentType::StaticText},
      {"file", ComponentType::File},
      {"folder", ComponentType::Folder},
      {"dir", ComponentType::Folder},
      {"choice", ComponentType::Choice},
      {"combo", ComponentType::Choice},
      {"check", ComponentType::Check},
      {"check_array", ComponentType::CheckArray},
      {"checks", ComponentType::CheckArray},
      {"text", ComponentType::Text},
      {"text_box", ComponentType::Text},
      {"int", ComponentType::Int},
      {"integer", ComponentType::Int},
      {"float", ComponentType::Float},
  };
  // Makes a new row in the table fail here until it gets a case of its own.
  EXPECT_EQ(ComponentTypeTable.size(), std::size(cases));
  for (const auto& c : cases) EXPECT_EQ(FindTableId(ComponentTypeTable, c.name, 0), c.code) << c.name;
}

TEST(ComponentTypeTable, MatchesExactlyOrGivesTheDefault) {
  for (const char* name : {"Folder", "INT", " text", "text ", "tex", "", "disabled"}) {
    // Unknown equals the default of 0, so an unmatched name lands on it; case, blanks and prefixes
    // count as mismatches.
    EXPECT_EQ(FindTableId(ComponentTypeTable, name, 0), ComponentType::Unknown) << '"' << name << '"';
  }
  EXPECT_EQ(FindTableId(ComponentTypeTable, "nothing", -7), -7);
}

// Row order decides between duplicates: "a" gives 1, never 3.
TEST(FindTableId, FirstMatchingRowWins) {
  const NameIdTable table = {{"a", 1}, {"b", 2}, {"a", 3}};
  EXPECT_EQ(FindTableId(table, "a", 0), 1);
  EXPECT_EQ(FindTableId(table, "b", 0), 2);
}
