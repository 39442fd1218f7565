# Warnings beyond the project-wide -Wall -Wextra, switched on target by target
# as each layer is clean of them. They stay PRIVATE: a higher layer that
# includes these headers is not held to them until it is switched on itself.
# Qt, GoogleTest and the C library come in as system headers and stay quiet.

set(VELTO_STRICT_WARNINGS
    -Wshadow            # a local or parameter hiding a member or an outer name
    -Wnon-virtual-dtor  # a polymorphic class deleted through a base without virtual destructor
    -Wold-style-cast    # a C cast hides which of the four casts was meant
    -Wpedantic)         # no compiler extensions

function(velto_strict_warnings)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE ${VELTO_STRICT_WARNINGS})
    endforeach()
endfunction()
