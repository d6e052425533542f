# How the installed programs are linked in the builds that are run and
# installed (not the sanitizer or fuzzing builds, which are for finding
# faults and keep their own flags).
#
# Every function and data object goes in a section of its own, and a
# program's link drops the sections nothing refers to. Relative relocations
# are packed (DT_RELR, read by glibc 2.36 and later): the table the loader
# reads at start shrinks from 95 to 50 kB for the window program. Together
# they take about 40 kB off what the window program holds resident once
# its window shows. Binding stays lazy: binding every import at start
# (-z now) resolves some 660 functions the program may never call, and
# saved nothing. The linker's -O1 and --as-needed were measured too and
# changed nothing here.
#
# zemlo_lean_link(TARGET...) applies the link half to the given programs.
if(ZEMLO_SANITIZE STREQUAL "" AND NOT ZEMLO_FUZZ)
    set(ZEMLO_LEAN_LINK ON)
    add_compile_options(-ffunction-sections -fdata-sections)
else()
    set(ZEMLO_LEAN_LINK OFF)
endif()

function(zemlo_lean_link)
    if(ZEMLO_LEAN_LINK)
        foreach(target ${ARGN})
            target_link_options(${target} PRIVATE -Wl,--gc-sections -Wl,-z,pack-relative-relocs)
        endforeach()
    endif()
endfunction()
