// Velmora's own version, as the console prints it and the definition checks compare it.
#pragma once

constexpr char kToolName[] = "Velmora";
constexpr char kToolAuthor[] = "Korvessa";
constexpr char ToolVersion[] = "0.5.0";
constexpr int kToolVersionNumber = 500;  // major * 10000 + minor * 100 + patch
