// Filled by the container.
