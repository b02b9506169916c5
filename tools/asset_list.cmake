# Writes DIR/asset_list.txt: every file of the built assets folder, a line
# each, "<bytes> <path>" (the path relative to DIR, sorted). The game lists no
# folder when it runs (an Android package has none to list); what packs or
# hands over the assets reads this instead. Rewritten only when it changes.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DIR} ${DIR}/*)
list(REMOVE_ITEM files asset_list.txt)
list(SORT files)
set(text "")
foreach(f IN LISTS files)
  file(SIZE ${DIR}/${f} bytes)
  string(APPEND text "${bytes} ${f}\n")
endforeach()
set(out ${DIR}/asset_list.txt)
if(EXISTS ${out})
  file(READ ${out} old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE ${out} "${text}")
endif()
