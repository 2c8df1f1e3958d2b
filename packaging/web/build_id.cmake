# Names the build written into SITE_DIR: a hash of the page and the
# offline copy's worker (as in the sources) and every other file the
# offline copy keeps. The name goes into the site's page
# (window.lastcherryVersion) and, with each file's own SHA-256, into the
# worker: a worker changed alone is a new build, whose install stores into a
# cache of its own and not the one the old worker serves from.
#   cmake -DSITE_DIR=... -DPAGE=index.html -DWORKER=service-worker.js -DFILES="a;b" -P build_id.cmake
file(SHA256 ${PAGE} page_sum)
file(SHA256 ${WORKER} worker_sum)
set(sums "service-worker.js ${worker_sum}\n")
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
