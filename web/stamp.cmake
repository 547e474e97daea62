# Writes the page's stamped files into OUT: the build's name (a hash of the
# contents of every file of the set, as they stand before stamping) into
# index.html, tolvenra.js and sw.js, and each served file's SHA-256 into
# sw.js, which checks them before it keeps a set.
#   cmake -DSRC=web/ -DOUT=build/host/web -P stamp.cmake
# OUT already holds tolvenra.wasm, the manifest and the icons.
set(stamped index.html tolvenra.js)
set(copied tolvenra.wasm manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png)
set(listing "")
foreach(name IN LISTS stamped ITEMS sw.js)
  file(SHA256 ${SRC}/${name} digest)
  string(APPEND listing "${name} ${digest}\n")
endforeach()
foreach(name IN LISTS copied)
  file(SHA256 ${OUT}/${name} digest)
  string(APPEND listing "${name} ${digest}\n")
endforeach()
string(SHA256 build "${listing}")
string(SUBSTRING ${build} 0 16 build)

set(files "{")
foreach(name IN LISTS stamped)
  file(READ ${SRC}/${name} text)
  string(REPLACE "@BUILD@" ${build} text "${text}")
  file(WRITE ${OUT}/${name}.new "${text}")
  file(RENAME ${OUT}/${name}.new ${OUT}/${name})
endforeach()
foreach(name IN LISTS stamped copied)
  file(SHA256 ${OUT}/${name} digest)
  string(APPEND files "\n  \"${name}\": \"${digest}\",")
endforeach()
string(REGEX REPLACE ",$" "\n}" files "${files}")
file(READ ${SRC}/sw.js text)
string(REPLACE "@BUILD@" ${build} text "${text}")
string(REPLACE "@FILES@" "${files}" text "${text}")
file(WRITE ${OUT}/sw.js.new "${text}")
file(RENAME ${OUT}/sw.js.new ${OUT}/sw.js)
