#pragma once
// Qt's own texts (the file and font choosers, their questions, the standard
// buttons of message boxes) in Japanese, like everything else the program
// shows, whatever language the session is in.

#include <QTranslator>
#include <memory>

// Installs Qt's Japanese translation into the running application and hands
// it to the caller, whose keeping it keeps it in use; nothing where it is not
// installed on the system (Qt's English texts stay). The catalogue is read
// when Qt first asks for one of its texts.
std::unique_ptr<QTranslator> InstallQtTranslation();
