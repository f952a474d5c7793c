#include "history/RunRecord.h"

#include "pages/PageIds.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <arpa/inet.h>

namespace {

struct ToolName
{
    int tool;
    int textId;
};
constexpr ToolName kNames[] = {{kPageScan, 51220}, {kPagePing, 51221}, {kPageTrace, 51222}};

struct Origin
{
    RunOrigin origin;
    const char* name;
};
constexpr Origin kOrigins[] = {
    {RunOrigin::Hand, "hand"}, {RunOrigin::Schedule, "schedule"}, {RunOrigin::Snapshot, "snapshot"}};

} // namespace

RowCells RunRow::ToCells() const
{
    RowCells row(int(cells.size()));
    for (int col = 0; col < cells.size(); ++col)
        row.SetText(col, cells[col]);
    row.SetImage(image);
    return row;
}

RunRow RunRow::FromCells(const RowCells& cells, int indent)
{
    RunRow row{indent, cells.Image(), {}};
    row.cells.reserve(cells.ColumnCount());
    for (int col = 0; col < cells.ColumnCount(); ++col)
        row.cells << cells.Text(col);
    return row;
}

QString RunTools::Name(int tool)
{
    for (const ToolName& entry : kNames) {
        if (entry.tool == tool)
            return LoadString(entry.textId);
    }
    return {};
}

std::optional<int> RunTools::Named(const QString& name)
{
    for (const ToolName& entry : kNames) {
        if (LoadString(entry.textId).compare(name, Qt::CaseInsensitive) == 0)
            return entry.tool;
    }
    return std::nullopt;
}

QString RunTools::OriginName(RunOrigin origin)
{
    for (const Origin& entry : kOrigins) {
        if (entry.origin == origin)
            return QLatin1String(entry.name);
    }
    return {};
}

std::optional<RunOrigin> RunTools::OriginNamed(const QString& name)
{
    for (const Origin& entry : kOrigins) {
        if (name == QLatin1String(entry.name))
            return entry.origin;
    }
    return std::nullopt;
}

QString RunTools::RangeTarget(const QVariant& first, const QVariant& last)
{
    const auto text = [](const QVariant& address) {
        return address.typeId() == QMetaType::UInt ? FormatIpAddress(htonl(address.toUInt())) : address.toString();
    };
    return text(first) + QStringLiteral(" - ") + text(last);
}
