# Names the build written into SITE_DIR: a hash of the page (as in the
# sources) and every other file the offline copy keeps. The name goes into
# the site's page (window.lastcherryVersion) and, with each file's own
# SHA-256, into the offline copy's worker.
#   cmake -DSITE_DIR=... -DPAGE=index.html -DWORKER=service-worker.js -DFILES="a;b" -P build_id.cmake
set(sums "")
file(SHA256 ${PAGE} page_sum)
foreach(name ${FILES})
  if(NOT name STREQUAL "index.html")
    file(SHA256 ${SITE_DIR}/${name} sum)
    string(APPEND sums "${name} ${sum}\n")
  endif()
endforeach()
string(SHA256 build "index.html ${page_sum}\n${sums}")
string(SUBSTRING ${build} 0 16 BUILD)

file(READ ${SITE_DIR}/index.html page)
string(REPLACE "@LASTCHERRY_BUILD@" ${BUILD} page "${page}")
file(WRITE ${SITE_DIR}/index.html "${page}")

set(SUMS "{")
foreach(name ${FILES})
  file(SHA256 ${SITE_DIR}/${name} sum)
  string(APPEND SUMS "\n  '${name}': '${sum}',")
endforeach()
string(APPEND SUMS "\n}")
configure_file(${WORKER} ${SITE_DIR}/service-worker.js @ONLY)
