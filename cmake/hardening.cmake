# The release build hardened as Debian builds its own packages: fortified libc calls, the
# stack protector, stack-clash probes, control-flow protection, format-string checks as
# errors, a position-independent executable, read-only relocations and immediate binding.
# The program reads files a navigator may receive from anyone, so the build that makes the
# package (and the one the run command starts) carries the same protections as the rest of
# the desktop.
#
# The flags come from dpkg-buildflags (DEB_BUILD_MAINT_OPTIONS=hardening=+all) where it is
# installed, without its optimisation and debugging flags, which stay the build type's.
# Every protection that this dpkg-buildflags does not give (Debian 12's gives neither the
# stack-clash probes nor control-flow protection), or all of them where there is no
# dpkg-buildflags, is added here. None of these flags touches floating-point code generation:
# the navigation arithmetic compiles to the same x87 instructions as without them.
#
# Only for the optimised build types (_FORTIFY_SOURCE needs optimisation); the fuzz build
# (RUVELO_FUZZ) and the sanitizer build (a Debug build with its own flags) are left as they
# are. RUVELO_HARDENED tells the rest of the build whether the flags are on.
option(RUVELO_HARDENING "Harden the optimised builds as Debian builds its packages" ON)

set(RUVELO_HARDENED OFF)
string(TOUPPER "${CMAKE_BUILD_TYPE}" _ruvelo_build_type)
if(NOT RUVELO_HARDENING OR RUVELO_FUZZ
   OR NOT _ruvelo_build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
  return()
endif()
set(RUVELO_HARDENED ON)

# What a hardened build must carry, whoever supplies it (control-flow protection is x86's).
set(_ruvelo_want_compile
  -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection
  -Wformat -Werror=format-security)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  list(APPEND _ruvelo_want_compile -fcf-protection)
endif()
set(_ruvelo_want_link -Wl,-z,relro -Wl,-z,now)

set(_ruvelo_compile)
set(_ruvelo_link)
find_program(RUVELO_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(RUVELO_DPKG_BUILDFLAGS)
if(RUVELO_DPKG_BUILDFLAGS)
  # Hardening only: the reproducibility and QA features would rewrite file paths and add
  # warnings, which is not this module's business.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env
              "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all qa=-all"
              ${RUVELO_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE _ruvelo_flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _ruvelo_rc)
    if(NOT _ruvelo_rc EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(_ruvelo_flags UNIX_COMMAND "${_ruvelo_flags}")
    # Optimisation and debugging information are the build type's.
    list(FILTER _ruvelo_flags EXCLUDE REGEX "^-(O.*|g.*)$")
    if(kind STREQUAL LDFLAGS)
      list(APPEND _ruvelo_link ${_ruvelo_flags})
    else()
      list(APPEND _ruvelo_compile ${_ruvelo_flags})
    endif()
  endforeach()
endif()

include(CheckCXXCompilerFlag)
foreach(flag IN LISTS _ruvelo_want_compile)
  if(NOT flag IN_LIST _ruvelo_compile)
    string(MAKE_C_IDENTIFIER "RUVELO_HAS${flag}" _ruvelo_var)
    check_cxx_compiler_flag(${flag} ${_ruvelo_var})
    if(NOT ${_ruvelo_var})
      message(FATAL_ERROR "the compiler does not take the hardening flag ${flag}")
    endif()
    list(APPEND _ruvelo_compile ${flag})
  endif()
endforeach()
foreach(flag IN LISTS _ruvelo_want_link)
  if(NOT flag IN_LIST _ruvelo_link)
    list(APPEND _ruvelo_link ${flag})
  endif()
endforeach()

# _FORTIFY_SOURCE may come predefined from the compiler (as it does on some systems): the
# build's own definition then replaces it instead of redefining it.
if("-D_FORTIFY_SOURCE=2" IN_LIST _ruvelo_compile)
  list(REMOVE_ITEM _ruvelo_compile -D_FORTIFY_SOURCE=2)
  list(PREPEND _ruvelo_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()

add_compile_options(${_ruvelo_compile})
add_link_options(${_ruvelo_link})

# Position-independent executables: every executable compiled with -fPIE and linked with
# -pie. The static libraries are left to the compiler where it makes position-independent
# code by default, as Debian's does (-fPIE; -fPIC would stop calls within the navigation
# arithmetic from being inlined), and are made position-independent (-fPIC) only where it
# does not. Set once every folder has made its targets.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#ifndef __PIE__\n#error\n#endif\nint main() { return 0; }"
                          RUVELO_PIE_BY_DEFAULT)
function(_ruvelo_position_independent dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${t} PROPERTY POSITION_INDEPENDENT_CODE ON)
    elseif(type MATCHES "^(STATIC|OBJECT)_LIBRARY$" AND NOT RUVELO_PIE_BY_DEFAULT)
      set_property(TARGET ${t} PROPERTY POSITION_INDEPENDENT_CODE ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    _ruvelo_position_independent(${d})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
               CALL _ruvelo_position_independent ${CMAKE_SOURCE_DIR})

list(JOIN _ruvelo_compile " " _ruvelo_c)
list(JOIN _ruvelo_link " " _ruvelo_l)
message(STATUS "Hardened build: ${_ruvelo_c}; linking ${_ruvelo_l} -pie")
