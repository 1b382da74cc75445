find_program(TORVANE_MSGFMT msgfmt REQUIRED)

# Compiles a .po file into <directory>/<language>/LC_MESSAGES/torvane.mo, the language being the
# file's name; appends the compiled file to the list named by out_list.
function(torvane_compile_catalogue po directory out_list)
  get_filename_component(language ${po} NAME_WE)
  set(mo ${directory}/${language}/LC_MESSAGES/torvane.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}/${language}/LC_MESSAGES
    # --check: the header, the plural forms and the %1 placeholders of every translation.
    COMMAND ${TORVANE_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${language} message catalogue")
  set(${out_list} ${${out_list}} ${mo} PARENT_SCOPE)
endfunction()
