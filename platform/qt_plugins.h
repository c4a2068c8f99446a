#pragma once
// Where Qt takes its plugins from: its own installation, and the folders
// the user names in QT_PLUGIN_PATH. Left to itself Qt also searches the
// folder of the binary (imageformats/, platforms/, styles/, ... beside it)
// and reads a qt.conf there, which may name any plugin folder: a run folder
// that another user can write (the tool copied under /tmp, a shared folder)
// would run that user's code inside the tool at its start. The tool brings
// no Qt plugins of its own, so that folder is never searched; the qt.conf
// built into the binary (platform/qt.conf) keeps Qt to its installation's
// paths, and no qt.conf beside the binary is read.

namespace platform {

// Takes the folder of the binary out of Qt's plugin folders. Call it before
// the application object is made, which adds that folder as it is made
// (the TApplication constructor does).
void keepQtPluginsToItsInstallation();

// After the application object is made: the folder of the binary is not
// among Qt's plugin folders unless QT_PLUGIN_PATH names it.
void dropRunFolderFromPluginFolders();

}  // namespace platform
