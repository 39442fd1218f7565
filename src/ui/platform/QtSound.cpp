#include "ui/platform/QtSound.h"

#include "ui/platform/QtText.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

CQtSound::CQtSound(QObject* parent) : QObject(parent) {}

void CQtSound::Stop() {
    if (m_effect)
        m_effect->stop();
}

void CQtSound::Beep() {
    QApplication::beep();
}

void CQtSound::PlayWave(const std::string& path) {
    const QString file = ToQt(path);
    if (file.isEmpty() || !QFileInfo(file).isReadable()) {
        Beep();
        return;
    }
    if (!m_effect) {
        m_effect = new QSoundEffect(this);
        connect(m_effect, &QSoundEffect::statusChanged, this, [this] {
            if (m_effect->status() == QSoundEffect::Error)
                Beep();
        });
    }
    const QUrl source = QUrl::fromLocalFile(file);
    if (m_effect->source() != source)
        m_effect->setSource(source);
    m_effect->play();
}
