# Writes the application icon: one of the game's own pictures, centred on a
# rounded square tile so that it reads on light and dark panels alike.
#   cmake -DPICTURE=sprite.svg -DOUT=icon.svg [-DLAYER=foreground] -P make_icon.cmake
# The picture keeps its own drawing; only its outer <svg> tag is replaced by a
# nested one that places it on the 512 x 512 tile. LAYER=foreground writes
# instead the front layer of an Android adaptive icon: the picture alone on a
# clear 108 x 108 canvas, within the 48 x 48 square in its middle, so that
# whatever shape a launcher cuts the icon to (a circle of 66 at the least)
# leaves it whole; the tile's colour is the layer behind it.
foreach(var PICTURE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_icon.cmake needs -D${var}=...")
  endif()
endforeach()
file(READ "${PICTURE}" svg)
string(REGEX MATCH "<svg[^>]*>" open "${svg}")
string(REGEX MATCH "viewBox=\"0 0 ([0-9]+) ([0-9]+)\"" box "${open}")
if(NOT open OR NOT box)
  message(FATAL_ERROR "${PICTURE}: no <svg> tag with a viewBox \"0 0 W H\" to place on the icon")
endif()
set(w ${CMAKE_MATCH_1})
set(h ${CMAKE_MATCH_2})
if(w EQUAL 0 OR h EQUAL 0)
  message(FATAL_ERROR "${PICTURE}: its viewBox is empty")
endif()

string(FIND "${svg}" "${open}" at)
string(LENGTH "${open}" open_length)
math(EXPR body_at "${at} + ${open_length}")
string(SUBSTRING "${svg}" ${body_at} -1 body)

if(LAYER STREQUAL "foreground")
  file(WRITE "${OUT}"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"108\" height=\"108\" viewBox=\"0 0 108 108\">"
    "<svg x=\"30\" y=\"30\" width=\"48\" height=\"48\" viewBox=\"0 0 ${w} ${h}\">"
    "${body}"
    "</svg>\n")
  return()
elseif(DEFINED LAYER)
  message(FATAL_ERROR "make_icon.cmake: LAYER is 'foreground' or not given, not '${LAYER}'")
endif()

# The picture fills 440 px of the tile along its longer side.
set(tile 512)
set(fill 440)
if(w GREATER_EQUAL h)
  set(pw ${fill})
  math(EXPR ph "${fill} * ${h} / ${w}")
else()
  set(ph ${fill})
  math(EXPR pw "${fill} * ${w} / ${h}")
endif()
math(EXPR px "(${tile} - ${pw}) / 2")
math(EXPR py "(${tile} - ${ph}) / 2")

file(WRITE "${OUT}"
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${tile}\" height=\"${tile}\" viewBox=\"0 0 ${tile} ${tile}\">"
  "<rect x=\"8\" y=\"8\" width=\"496\" height=\"496\" rx=\"112\" fill=\"#ffe4ef\"/>"
  "<rect x=\"8\" y=\"8\" width=\"496\" height=\"496\" rx=\"112\" fill=\"none\" stroke=\"#ff8db3\" stroke-width=\"12\"/>"
  "<svg x=\"${px}\" y=\"${py}\" width=\"${pw}\" height=\"${ph}\" viewBox=\"0 0 ${w} ${h}\">"
  "${body}"
  "</svg>\n")
