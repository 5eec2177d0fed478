// The desktop's side of a file-type association: a shared MIME type for the extension and a
// desktop entry that opens such files with the program, in the user's data folder.
//
// For the extension ".ext" the files are
//   <data>/mime/packages/lumivue-ext.xml   the MIME type "application/x-ext" with the glob "*.ext"
//   <data>/applications/lumivue-ext.desktop  an entry "Lumivue" whose Exec line starts the
//                                            program with the file ("<program>" %f)
// where <data> is $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share. After a
// change the desktop's caches are rebuilt with update-mime-database and update-desktop-database
// when those programs are installed; their absence or failure is not an error, since the files
// themselves are the association.
// Thread context: reentrant; two threads installing the same extension at once race on the
// files, each of which is replaced as a whole.
#pragma once

#include <string>

namespace shell {

// The user's data folder without a trailing '/', or "" when there is no home folder.
std::string UserDataFolder();

// The argument text quoted for an Exec line of a desktop entry: in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash and '%' doubled, then with the escapes of a string value
// applied ('\' doubled, tab, newline and carriage return as \t, \n and \r). Reading the line
// back gives exactly the argument, as one argument. false, with an empty result, when the
// argument holds a character that a desktop entry cannot carry (another control character).
bool QuoteExecArgument(const std::string& utf8, std::string* quoted);

// The Exec value that opens one file with the program at programPath (UTF-8, absolute).
bool BuildExecLine(const std::string& programPath, std::string* line);

// The two files' paths for an extension (with its leading dot); false when the extension is not
// a dot followed by letters, digits, '_', '-' or '+'.
bool AssociationFiles(const std::string& extension, std::string* mimePackage,
                      std::string* desktopEntry);

// Writes both files (replacing earlier ones) and rebuilds the caches; typeName is the
// description of the file type. false when a file cannot be written or the program path cannot
// be expressed in an Exec line.
bool InstallDesktopAssociation(const std::string& extension, const std::string& typeName,
                               const std::string& programPath);
// Removes both files (missing ones count as removed) and rebuilds the caches.
bool RemoveDesktopAssociation(const std::string& extension);
// Whether both files are present.
bool IsDesktopAssociationInstalled(const std::string& extension);

} // namespace shell
