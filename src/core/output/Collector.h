#pragma once
#include <string>
#include <string_view>
#include "commands/MessageId.h"

// The collector: a text window kept in "SaveText.txt", fed by drops of text,
// links and pictures. Pictures are copied into the image store folder.

namespace tavi::output {

inline constexpr std::string_view kCollectorFileName = "SaveText.txt";

// The collector's text file.
class CollectorFile {
 public:
  explicit CollectorFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // The whole text; empty when the file is missing or unreadable.
  std::string Load() const;
  // Replaces the file with `text` (atomically; a new file is readable by the
  // user only). An empty text leaves the file alone. False when it cannot be
  // written.
  bool Save(std::string_view text) const;
  // Adds `text` at the end of the file (created when missing).
  bool Append(std::string_view text) const;

 private:
  std::string path_;
};

// What a drop of text adds to the collector: the text, then, for a dragged
// link with a title, a line end and the title, then two line ends (CR LF).
std::string CollectorDropText(std::string_view text, std::string_view linkTitle);

// The name a dropped picture is stored under: the last part of its path or
// address (query cut off), with the cache's "[n]" number removed
// ("logo[2].gif" -> "logo.gif"), made safe; "picture" when nothing is left.
std::string PictureName(std::string_view droppedPathOrAddress);

enum class PictureStatus {
  Stored,         // written under a new name
  AlreadyStored,  // a file with that name and the same content was there
  FolderMissing,  // the image folder cannot be made: messages::kCannotSaveImage
  Failed,         // any other failure (not reported to the user)
};

struct PictureResult {
  PictureStatus status = PictureStatus::Failed;
  std::string path;  // Stored, AlreadyStored: the file
};

// Stores a picture's content in `imageFolder` (made when missing) under
// PictureName(droppedName), or under the first free "stem[n].ext" when a
// different file has that name. Never replaces a file.
PictureResult StorePicture(const std::string& imageFolder, std::string_view droppedName, std::string_view content);

// StorePicture with the content of a dropped local file.
PictureResult CopyPicture(const std::string& imageFolder, const std::string& droppedFile);

}  // namespace tavi::output
