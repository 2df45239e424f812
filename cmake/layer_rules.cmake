# The layers: which folders the code in each folder may include from (docs/architecture.md).
# Read by the build (BrimvaleTargets.cmake) and by the include checker (check_layers.cmake).
#
# brimvale_layer(<folder> ALLOW <prefix>... [DENY <prefix>...])
# A file belongs to the longest <folder> that holds it. Each quoted #include is resolved to a path from
# the source root (next to the including file when it exists there, else under src/) and must start
# with one of the ALLOW prefixes and none of the DENY prefixes. Rules name top folders, so files moved
# or added inside a layer need no change here.

set(BRIMVALE_LAYER_FOLDERS "")
macro(brimvale_layer folder)
  cmake_parse_arguments(_layer "" "" "ALLOW;DENY" ${ARGN})
  list(APPEND BRIMVALE_LAYER_FOLDERS ${folder})
  set(BRIMVALE_LAYER_ALLOW_${folder} ${_layer_ALLOW})
  set(BRIMVALE_LAYER_DENY_${folder} ${_layer_DENY})
endmacro()

# Generated headers included by bare name, and where they belong.
set(BRIMVALE_GENERATED_brimvale_wire.pb.h src/protocol/brimvale_wire.pb.h)

# Ball physics: nothing but itself.
brimvale_layer(src/engine/physics ALLOW src/engine/physics/)
# The table's rules that the game and the server share: itself and the physics library's standard table.
brimvale_layer(src/rules ALLOW src/rules/ src/engine/physics/)
# The engine: itself only; never the game, the outside services or the wire formats.
brimvale_layer(src/engine ALLOW src/engine/)
# Wire formats: nothing of ours.
brimvale_layer(src/protocol ALLOW src/protocol/)
# Service interfaces (realtime/ chat/ backend/): each other and the wire formats' plain types; never
# an implementation. The network clients: the interfaces and the wire formats, never a fake. The fakes:
# the interfaces, the network clients' cores they reuse, the wire formats.
brimvale_layer(src/platform ALLOW src/platform/ src/protocol/ DENY src/platform/net/ src/platform/fakes/)
brimvale_layer(src/platform/net ALLOW src/platform/ src/protocol/ DENY src/platform/fakes/)
brimvale_layer(src/platform/fakes ALLOW src/platform/ src/protocol/)
# The server: its own code, the wire formats and the shared rules with the physics they run on (to
# re-simulate and judge the shots it relays); never the game or the rest of the engine.
brimvale_layer(src/server ALLOW src/server/ src/protocol/ src/rules/ src/engine/physics/)
# The game: the engine (not its backends: the game cannot tell which one runs it), the service
# interfaces and the plain wire formats (the match events' table), never the protobuf codec. Network
# clients and fakes are handed to it by the wiring.
brimvale_layer(src/game
  ALLOW src/game/ src/engine/ src/platform/ src/protocol/ src/rules/
  DENY src/engine/backend/ src/platform/net/ src/platform/fakes/ src/protocol/wire_codec src/protocol/brimvale_wire)
# The wiring: builds engines, backends and services for the programs and tests.
brimvale_layer(src/wiring ALLOW src/wiring/ src/game/ src/engine/ src/platform/ src/protocol/ src/rules/)
# Programs: main() and what it calls.
brimvale_layer(apps/brimvale ALLOW apps/brimvale/ src/wiring/ src/game/ src/engine/ src/platform/)
brimvale_layer(apps/brimvale-server ALLOW apps/brimvale-server/ src/server/ src/protocol/)
brimvale_layer(apps/brimvale-sim ALLOW apps/brimvale-sim/ src/engine/physics/)
brimvale_layer(apps/brimvale-bot ALLOW apps/brimvale-bot/ src/wiring/ src/game/ src/engine/ src/platform/)

# brimvale_layer_of(<file relative to the source root> <out>): the folder whose rule applies, or "".
function(brimvale_layer_of file out)
  set(best "")
  string(LENGTH "" best_len)
  foreach(folder IN LISTS BRIMVALE_LAYER_FOLDERS)
    string(LENGTH "${folder}/" len)
    string(SUBSTRING "${file}" 0 ${len} head)
    if(head STREQUAL "${folder}/" AND len GREATER best_len)
      set(best ${folder})
      set(best_len ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# What each layer's library may link, of our own libraries (checked when the build is configured).
# A library without a line here is not checked; brimvale_warnings is everyone's.
set(BRIMVALE_LINK_RULES "")
macro(brimvale_layer_links lib)
  list(APPEND BRIMVALE_LINK_RULES BRIMVALE_LINKS_${lib})
  set(BRIMVALE_LINKS_${lib} ${ARGN})
endmacro()
brimvale_layer_links(brimvale_physics)
brimvale_layer_links(brimvale_engine brimvale_physics)
brimvale_layer_links(brimvale_rules brimvale_physics)
brimvale_layer_links(brimvale_render_gl brimvale_engine)
brimvale_layer_links(brimvale_engine_sdl brimvale_engine brimvale_render_gl)
brimvale_layer_links(brimvale_protocol brimvale_protocol_wire)
brimvale_layer_links(brimvale_platform brimvale_protocol)
brimvale_layer_links(brimvale_server_lib brimvale_protocol brimvale_rules brimvale_physics)
brimvale_layer_links(brimvale_game brimvale_engine brimvale_platform brimvale_rules)
