#pragma once
#include <string>
#include <string_view>

namespace tavi::platform {
class Shell;
}

// The two save paths: the default save path ("DefaultDir") and the image
// store path ("ImagePath"), with the user's documents and pictures folders as
// their defaults.

namespace tavi::output {

struct SaveFolders {
  std::string saveFolder;   // ends in "/"
  std::string imageFolder;  // ends in "/"
  bool operator==(const SaveFolders&) const = default;
};

// "DefaultDir", or the documents folder when it is empty. "ImagePath", or the
// pictures folder when it is empty or still holds the documents-based value
// the settings give a new file (documents folder + "/My Pictures/").
SaveFolders ResolveSaveFolders(std::string_view defaultDir, std::string_view imagePath,
                               std::string_view documentsFolder, std::string_view picturesFolder);

// The same with the folders the shell reports.
SaveFolders ResolveSaveFolders(std::string_view defaultDir, std::string_view imagePath, const platform::Shell& shell);

}  // namespace tavi::output
