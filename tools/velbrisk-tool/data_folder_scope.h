#pragma once

#include <string>

#include "app/data_folder.h"

// The map files and the meshes they name are looked up relative to the
// working directory, as in the game. A subcommand that reads them moves into
// the data folder for its work and goes back when done, so that output paths
// given on the command line keep meaning what the user meant.
class DataFolderScope {
  public:
    // `folder` empty: the game's own data folder. ok() says whether it worked;
    // error() then says why, for the user.
    explicit DataFolderScope(const std::string& folder);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    WorkingFolderScope folder_;
    std::string error_;
};
