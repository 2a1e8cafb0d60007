// Velmora's own version, as the console prints it and the definition checks compare it.
#pragma once

constexpr char ToolName[] = "Velmora";
constexpr char ToolAuthor[] = "Korvessa";
constexpr char ToolVersion[] = "0.5.0";
constexpr int ToolVersionNumber = 500;  // major * 10000 + minor * 100 + patch
