// Windows' C runtime turns "\n" into "\r\n" on a stream in text mode. The
// reports hostsim prints are to be the very bytes the Linux build prints,
// so its standard streams are put into binary mode before main runs. (The
// files it opens are binary through MinGW's binmode.o, linked beside.)
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace {

struct BinaryStreams {
    BinaryStreams() {
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
};

const BinaryStreams binaryStreams;

}  // namespace
