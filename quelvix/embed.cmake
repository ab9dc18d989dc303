# Turns a file into a C++ source holding its bytes: -DINPUT -DOUTPUT -DSYMBOL.
file(READ ${INPUT} contenu HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," octets "${contenu}")
string(LENGTH "${contenu}" longueur)
math(EXPR taille "${longueur} / 2")
file(WRITE ${OUTPUT} "#include <cstddef>\nextern const char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}_size;\nconst char ${SYMBOL}[] = {${octets} 0};\nconst std::size_t ${SYMBOL}_size = ${taille};\n")
