# Run by CPack on the staged files before it builds the package: removes the compiler's
# .comment section from the program, which a plain strip keeps.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_RUVELO_STRIP}" --remove-section=.comment "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
message(STATUS "Stripped .comment from: ${programs}")
