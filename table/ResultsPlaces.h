#pragma once

#include <string>
#include <vector>

namespace tw {

// Where results files are saved and opened, remembered across starts: the
// first dialog opens in the user's Documents folder (or home), later ones in
// the folder last used; the files last saved or opened make "Open recent".
class ResultsPlaces {
public:
    // The folder a save or open dialog starts in.
    std::string Folder() const;
    // A results file was saved or opened.
    void Used(const std::string& path);
    // A recent file that could not be opened leaves the list.
    void Forget(const std::string& path);
    // The newest first.
    std::vector<std::string> Recent() const;
};

} // namespace tw
