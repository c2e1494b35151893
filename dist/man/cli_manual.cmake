# Writes the manual page of orvmail-cli: the template with the help text of every command in
# place of @ORV_CLI_COMMANDS@, so the page says what the commands' own --help says.
# Run as: cmake -DCLI=<orvmail-cli> -DTEMPLATE=<orvmail-cli.1.in> -DOUTPUT=<file> -P cli_manual.cmake

# Text as it stands in a roff no-fill block: backslashes and hyphens escaped, and lines that
# would start with a control character guarded.
function(roff_literal text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(cli_output out)
  execute_process(COMMAND ${CLI} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "orvmail-cli ${ARGN} failed: ${result}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

cli_output(usage --help)
string(REGEX MATCH "Commands:\n.*" listed "${usage}")
string(REGEX MATCHALL "\n  [a-z]+ " names "${listed}")

set(sections "")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  cli_output(help ${name} --help)
  roff_literal("${help}" help)
  string(APPEND sections ".SS ${name}\n.nf\n${help}.fi\n")
endforeach()

file(READ ${TEMPLATE} page)
string(REPLACE "@ORV_CLI_COMMANDS@\n" "${sections}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
