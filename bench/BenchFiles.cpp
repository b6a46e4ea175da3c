// SPDX-License-Identifier: MIT
// Makes the files the start-up figures need:
//   bench_files folder FOLDER COUNT   a program folder whose rate list holds COUNT entries and
//                                     whose first-start flag is already cleared
#include "BenchData.h"
#include "File.h"
#include "RateTable.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "folder") != 0) {
        std::fprintf(stderr, "usage: bench_files folder FOLDER COUNT\n");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder / "App");
    CFile list((folder / "App" / "ListData.lsd").string(), CFile::modeCreate | CFile::modeWrite);
    EncodeRateTable(RateEntries(std::stoi(argv[3])), list);
    list.Close();
    WriteBytes((folder / "App" / "QiDong.init").string(), std::string("0\0", 2));
    return 0;
}
