# The command line and the export of days (PNG written on zlib, PDF through Cairo).
pkg_check_modules(EXPORT_DEPS REQUIRED IMPORTED_TARGET zlib cairo-pdf)
target_sources(sorvel_app PRIVATE cli.cpp export.cpp export_markdown.cpp export_picture.cpp png_writer.cpp)
target_link_libraries(sorvel_app PRIVATE PkgConfig::EXPORT_DEPS sorvel_model)
set_source_files_properties(cli.cpp PROPERTIES COMPILE_DEFINITIONS SORVEL_VERSION="${PROJECT_VERSION}")
