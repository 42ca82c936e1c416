# Font tables generated from the system's font packages (filled in by the font build).
set(NEBULARK_FONT_SOURCES "")
