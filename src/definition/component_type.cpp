/*
 * Lists the words accepted as a component's "type", with aliases as extra rows that share a code.
 */
#include "definition/component_type.h"

// Names are unique here, so row order does not affect a lookup; "folder" and "dir" both give 4.
const NameIdTable ComponentTypeTable = {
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
