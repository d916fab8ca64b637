# tr_physics_layers(JSON HEADER): writes HEADER, the constants of the physics layer table JSON
# (layers by name, masks as lists of layer names), re-run whenever the table changes.
function(tr_physics_layers table header)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
  file(READ "${table}" json)
  string(JSON count ERROR_VARIABLE err LENGTH "${json}" layers)
  if(err)
    message(FATAL_ERROR "${table}: ${err}")
  endif()
  set(body "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name MEMBER "${json}" layers ${i})
    string(JSON number GET "${json}" layers ${name})
    if(NOT number MATCHES "^[0-9]+$" OR number GREATER 31)
      message(FATAL_ERROR "${table}: layers.${name} is ${number}, not a layer number from 0 to 31")
    endif()
    set(layer_${name} ${number})
    string(APPEND body "constexpr int k${name} = ${number};\n")
  endforeach()
  string(JSON count ERROR_VARIABLE err LENGTH "${json}" masks)
  if(err)
    message(FATAL_ERROR "${table}: ${err}")
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name MEMBER "${json}" masks ${i})
    string(JSON n LENGTH "${json}" masks ${name})
    math(EXPR lastBit "${n} - 1")
    set(bits "")
    foreach(j RANGE ${lastBit})
      string(JSON layer GET "${json}" masks ${name} ${j})
      if(NOT DEFINED layer_${layer})
        message(FATAL_ERROR "${table}: masks.${name}[${j}] names '${layer}', which is not in layers")
      endif()
      list(APPEND bits "(1 << k${layer})")
    endforeach()
    list(JOIN bits " | " expr)
    string(APPEND body "constexpr int k${name}Mask = ${expr};\n")
  endforeach()
  file(CONFIGURE OUTPUT "${header}" CONTENT "// Made by the build from src/game/shared/physics_layers.json: edit the table, not this file.
#pragma once

namespace tr::physics_layers {

${body}
}  // namespace tr::physics_layers
" @ONLY)
endfunction()
