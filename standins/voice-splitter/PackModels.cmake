# Packs the stand-in models reproducibly as the app's model archive and writes what pins it: one JSON
# object with the version, the archive's SHA-256 and size, and each model file's SHA-256 keyed by its
# path below "speaker-diarization". Called with -DSTAGE=<folder holding voice-splitter-models>
# -DARCHIVE=<file> -DPIN=<file> -DVERSION=<text>.
execute_process(
  COMMAND /usr/bin/tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner --mode=go-w,u+rw
          --format=gnu -C ${STAGE} -cf - voice-splitter-models
  COMMAND gzip -n -9
  OUTPUT_FILE ${ARCHIVE}
  RESULTS_VARIABLE results)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "packing the stand-in models failed: ${results}")
  endif()
endforeach()

set(models ${STAGE}/voice-splitter-models/speaker-diarization)
file(GLOB_RECURSE files RELATIVE ${models} ${models}/*)
list(SORT files)
set(entries)
foreach(file IN LISTS files)
  file(SHA256 ${models}/${file} digest)
  list(APPEND entries "\"${file}\":\"${digest}\"")
endforeach()
list(JOIN entries "," entries)
file(SIZE ${ARCHIVE} bytes)
file(SHA256 ${ARCHIVE} digest)
file(WRITE ${PIN} "{\"version\":\"${VERSION}\",\"sha256\":\"${digest}\",\"bytes\":${bytes},\"files\":{${entries}}}\n")
