# Writes the manifest of a model file as the model installer records it: one compact JSON object
# with sorted keys. Called with -DMODEL=<file> -DMANIFEST=<file> -DSOURCE=<text>.
file(SIZE ${MODEL} bytes)
file(SHA256 ${MODEL} digest)
file(WRITE ${MANIFEST} "{\"bytes\":${bytes},\"sha256\":\"${digest}\",\"source\":\"${SOURCE}\"}")
