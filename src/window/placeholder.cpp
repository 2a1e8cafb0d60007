// Filled by the window side.
