#include "core/Profile.h"

#include <QSettings>
#include <QVariant>

#include <optional>

namespace {

// Each call has its own QSettings: instances on different threads share the
// parsed file safely, whereas one shared instance would not be thread-safe.
QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Profile::kOrganization),
                     QString::fromLatin1(Profile::kApplication));
}

QString Key(const QString& section, const QString& name)
{
    QString group = section;
    group.replace(u'\\', u'/');
    return group + u'/' + name;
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
    const QVariant value = Store().value(Key(section, name));
    if (!IsScalar(value))
        return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < qlonglong(INT32_MIN) || number > qlonglong(UINT32_MAX))
        return std::nullopt;
    return quint32(number);
}

bool Write(const QString& section, const QString& name, const QVariant& value)
{
    QSettings store = Store();
    store.setValue(Key(section, name), value);
    store.sync();
    return store.status() == QSettings::NoError;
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
    const QVariant value = Store().value(Key(section, name));
    return IsScalar(value) ? value.toString() : def;
}

QByteArray Profile::GetBinary(const QString& section, const QString& name)
{
    const QVariant value = Store().value(Key(section, name));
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
