/*
 * Picks both save folders from their settings, falling back to the documents and pictures folders;
 * the shell overload only fetches those two folders and forwards them.
 */
#include "output/SaveFolders.h"

#include "output/Files.h"
#include "platform/Shell.h"

namespace tavi::output {

SaveFolders ResolveSaveFolders(std::string_view defaultDir, std::string_view imagePath,
                               std::string_view documentsFolder, std::string_view picturesFolder) {
  SaveFolders folders;
  folders.saveFolder = WithTrailingSlash(std::string(defaultDir.empty() ? documentsFolder : defaultDir));
  const std::string documentsDefault = std::string(documentsFolder) + "/My Pictures/";
  // The match is exact and case-sensitive: documents "C:/Docs" makes only "C:/Docs/My Pictures/"
  // count as unchanged.
  const bool useDefault = imagePath.empty() || imagePath == documentsDefault;
  folders.imageFolder = WithTrailingSlash(std::string(useDefault ? picturesFolder : imagePath));
  return folders;
}

SaveFolders ResolveSaveFolders(std::string_view defaultDir, std::string_view imagePath, const platform::Shell& shell) {
  return ResolveSaveFolders(defaultDir, imagePath, shell.DocumentsFolder(), shell.PicturesFolder());
}

}  // namespace tavi::output
