# Opt-in: builds every target with the address sanitizer, for a build folder of its own
# (docs/building.md "Address sanitizer"). Given as -DCMAKE_PROJECT_INCLUDE=cmake/sanitize-address.cmake;
# the default build never reads it. The sanitizer's library goes last on each link: winegcc puts
# linker flags before the objects, where it would be dropped.
add_compile_options(-fsanitize=address -fno-omit-frame-pointer)
link_libraries(-lasan)
