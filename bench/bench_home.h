// A data folder of its own for the life of one benchmark: set as ORVAN_MAIL_HOME, removed after.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/paths.h"

namespace orv::bench {

class BenchHome {
  public:
    BenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvbench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        setenv("ORVAN_MAIL_HOME", path_.c_str(), 1);
        ResetPathCache();
    }
    ~BenchHome() { std::filesystem::remove_all(path_); }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace orv::bench
