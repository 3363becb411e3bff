# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged tree, before the package is archived.
# Strips the program as Debian's own packages are stripped (no symbols, no .comment or .note
# section), and gives every file and directory the time of SOURCE_DATE_EPOCH (the time of the
# last commit under scripts/build-deb), so that the archive holds no build time.
set(staged ${CPACK_TEMPORARY_DIRECTORY})
if(NOT CPACK_TAVRIN_STRIP)
    message(FATAL_ERROR "no strip program was found when the build was configured")
endif()

file(GLOB_RECURSE staged_files LIST_DIRECTORIES false ${staged}/*)
foreach(file IN LISTS staged_files)
    if(IS_SYMLINK ${file})
        continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(
            COMMAND ${CPACK_TAVRIN_STRIP} --remove-section=.comment --remove-section=.note
                --strip-unneeded ${file}
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(
        COMMAND find ${staged} -depth -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
        COMMAND_ERROR_IS_FATAL ANY)
endif()
