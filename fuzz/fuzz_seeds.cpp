// Writes the fuzzers' seeds from scene files: SEED_DIR/scene_file/ gets
// each file as it is and once more with a frame range of its own,
// SEED_DIR/load_record/ each bank's record in the binary value encoding.
//   fuzz_seeds SEED_DIR SCENE_DIR
#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "hostsim/files/scene_file.h"

namespace {

bool writeFile(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

std::string readFile(const std::string &path) {
    std::string bytes;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        fclose(f);
    }
    return bytes;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: fuzz_seeds SEED_DIR SCENE_DIR\n");
        return 2;
    }
    std::string out = argv[1], in = argv[2];
    for (const std::string &d : {out, out + "/scene_file", out + "/load_record"})
        mkdir(d.c_str(), 0755);
    DIR *dir = opendir(in.c_str());
    if (!dir) {
        fprintf(stderr, "fuzz_seeds: cannot open %s\n", in.c_str());
        return 1;
    }
    int files = 0, records = 0;
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name[0] == '.') continue;
        std::string bytes = readFile(in + "/" + name);
        hostsim::SceneDocument doc;
        std::string error;
        if (!hostsim::parseScene(bytes, &doc, &error)) {
            fprintf(stderr, "fuzz_seeds: %s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        if (!writeFile(out + "/scene_file/" + name, bytes)) return 1;
        ++files;
        // The same scene with a frame range of its own, so the range entry
        // (written only when it is not a new scene's) is in the seeds too.
        hostsim::SceneDocument ranged = doc;
        ranged.frameStart = -5;
        ranged.frameEnd = 250;
        if (!writeFile(out + "/scene_file/" + name + ".range",
                       hostsim::writeScene(ranged, hostsim::detectSceneEncoding(bytes))))
            return 1;
        ++files;
        for (size_t i = 0; i < doc.instances.size(); ++i) {
            std::string path = out + "/load_record/" + name + "." + std::to_string(i + 1);
            if (!writeFile(path, hostsim::encodeInstanceValues(doc.instances[i].values))) return 1;
            ++records;
        }
    }
    closedir(dir);
    printf("fuzz_seeds: %d scene files, %d bank records\n", files, records);
    return 0;
}
