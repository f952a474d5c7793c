#include "core/Profile.h"

#include "util/ErrorReport.h"
#include "util/FileText.h"
#include "util/StringTable.h"

#include <QSettings>
#include <QVariant>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr int kUnwritableTextId = 164;

std::unique_ptr<QSettings> OpenStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(Profile::kOrganization),
                                       QString::fromLatin1(Profile::kApplication));
}

// The file is parsed once for the process: every read goes to the one
// settings object, which keeps the parsed file alive (settings objects that
// come and go would parse a large file again each time). One object is not
// thread-safe, hence the lock.
struct Store
{
    std::mutex mutex;
    std::unique_ptr<QSettings> settings;
    bool failureReported = false;

    QSettings& Settings()
    {
        if (!settings)
            settings = OpenStore();
        return *settings;
    }
};

Store& TheStore()
{
    static Store store;
    return store;
}

QString Key(const QString& section, const QString& name)
{
    QString group = section;
    group.replace(u'\\', u'/');
    return group + u'/' + name;
}

QVariant Read(const QString& section, const QString& name)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.Settings().value(Key(section, name));
}

// What the file holds comes back as text, but a value this process wrote
// comes back with the type it was written with.
bool IsScalar(const QVariant& value)
{
    return value.isValid() && value.typeId() != QMetaType::QByteArray && value.typeId() != QMetaType::QStringList;
}

// The stored 32 bits, whether written as signed or unsigned.
std::optional<quint32> ReadDword(const QString& section, const QString& name)
{
    const QVariant value = Read(section, name);
    if (!IsScalar(value))
        return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < qlonglong(INT32_MIN) || number > qlonglong(UINT32_MAX))
        return std::nullopt;
    return quint32(number);
}

// Once a run: the user learns that changes are not kept, not at every write.
void ReportUnwritable(const QString& path)
{
    const int error = FileWriteError(path);
    ShowErrorText(nullptr, LoadString(kUnwritableTextId).arg(path, ErrorMessageText(error != 0 ? error : EIO)));
}

bool Write(const QString& section, const QString& name, const QVariant& value)
{
    Store& store = TheStore();
    QString unwritable;
    {
        std::lock_guard lock(store.mutex);
        store.Settings();
        // A settings object keeps its first error for good: a fresh one for
        // each write tells whether this write reached the file. It shares the
        // parsed file with the reading object.
        const std::unique_ptr<QSettings> writer = OpenStore();
        writer->setValue(Key(section, name), value);
        writer->sync();
        if (writer->status() == QSettings::NoError)
            return true;
        if (!std::exchange(store.failureReported, true))
            unwritable = writer->fileName();
    }
    // Outside the lock: the report waits for the user, and the UI thread may
    // need the settings meanwhile.
    if (!unwritable.isEmpty())
        ReportUnwritable(unwritable);
    return false;
}

} // namespace

int Profile::GetInt(const QString& section, const QString& name, int def)
{
    const std::optional<quint32> value = ReadDword(section, name);
    return value ? int(*value) : def;
}

quint32 Profile::GetUInt(const QString& section, const QString& name, quint32 def)
{
    return ReadDword(section, name).value_or(def);
}

QString Profile::GetString(const QString& section, const QString& name, const QString& def)
{
    const QVariant value = Read(section, name);
    return IsScalar(value) ? value.toString() : def;
}

QByteArray Profile::GetBinary(const QString& section, const QString& name)
{
    const QVariant value = Read(section, name);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

bool Profile::WriteInt(const QString& section, const QString& name, int value)
{
    return Write(section, name, value);
}

bool Profile::WriteUInt(const QString& section, const QString& name, quint32 value)
{
    return Write(section, name, value);
}

bool Profile::WriteString(const QString& section, const QString& name, const QString& value)
{
    return Write(section, name, value);
}

bool Profile::WriteBinary(const QString& section, const QString& name, const QByteArray& value)
{
    return Write(section, name, value);
}

void Profile::Reopen()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.settings.reset();
    store.failureReported = false;
}
