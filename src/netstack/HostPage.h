#pragma once

#include "pages/InfoPage.h"

class IpHelper;
class PlatformModules;
struct FIXED_INFO;
struct SERVER_INFO_102;

// The local computer. On the NT family (this system) the LAN-manager
// module's description of it as a server; on the 9x family the host's IP
// configuration. Runs once per showing; the labelled rows survive in the
// worker tree, so a value missing from a later run keeps its earlier text.
class HostPage : public InfoPage
{
public:
    HostPage(const IpHelper& ipHelper, const PlatformModules& modules);

    // One pass of the form the platform asks for into `tree`. Always shown:
    // what a failed read leaves is the labels and the earlier values.
    bool BuildPass(RowTree& tree) override;

private:
    void BuildIpConfiguration(RowTree& tree);
    void BuildServerInfo(RowTree& tree);
    static void WriteIpConfiguration(RowTree& tree, const FIXED_INFO& info);
    static void WriteServerInfo(RowTree& tree, const SERVER_INFO_102& info);

    const IpHelper& m_ipHelper;
    const PlatformModules& m_modules;
};
