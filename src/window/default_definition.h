// The definition the window falls back to when none can be used. It carries
// the keys that compiling its command would add, so it runs without the checks.
#pragma once

constexpr char DEFAULT_DEFINITION[] =
    "{\"gui\":[{\"label\":\"Default GUI\",\"command\":\"dir\",\"command_str\":\"dir\","
    "\"command_splitted\":[\"dir\"],\"button\":\"run 'dir'\",\"components\":[],\"command_ids\":[]}]}";
