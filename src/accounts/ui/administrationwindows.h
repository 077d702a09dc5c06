#pragma once

// Registers the account-set tools of the 系统设置 menu by command tag: company information,
// system settings, backup and restore, user rights and the SQL console.
void InstallAdministrationWindows();
