# Checks that IMAGE is a 32-bit x86 program for SUBSYSTEM that needs no DLL beyond Windows' own.
execute_process(COMMAND ${OBJDUMP} -p ${IMAGE} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

foreach(expected "file format pei-i386" "\\(PE32\\)" "\\(Windows ${SUBSYSTEM}\\)" "DLL Name: ")
    if(NOT headers MATCHES "${expected}")
        message(FATAL_ERROR "${IMAGE}: the headers do not match \"${expected}\"")
    endif()
endforeach()

string(TOLOWER "${headers}" headers)
string(REGEX MATCHALL "dll name: [^\n]+" imports "${headers}")
list(FILTER imports EXCLUDE REGEX ": (bcrypt|kernel32|msvcrt|shell32|user32)\\.dll$")
if(imports)
    message(FATAL_ERROR "${IMAGE} imports more than system DLLs: ${imports}")
endif()
