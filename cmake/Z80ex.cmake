# Debian's z80ex core (libz80ex-dev), the reference the Z80 tests and the
# Z80 benchmark compare this program's processor with: target z80ex::z80ex.
if(NOT TARGET z80ex::z80ex)
    find_path(Z80EX_INCLUDE_DIR z80ex/z80ex.h)
    find_library(Z80EX_LIBRARY z80ex)
    if(NOT Z80EX_INCLUDE_DIR OR NOT Z80EX_LIBRARY)
        message(FATAL_ERROR "z80ex not found: run scripts/install-deps")
    endif()
    add_library(z80ex::z80ex UNKNOWN IMPORTED)
    set_target_properties(z80ex::z80ex PROPERTIES IMPORTED_LOCATION "${Z80EX_LIBRARY}"
                          INTERFACE_INCLUDE_DIRECTORIES "${Z80EX_INCLUDE_DIR}")
endif()
