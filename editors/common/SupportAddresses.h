#pragma once

// Pages of the maker's support site that the popup panels open.
namespace SupportAddresses
{
inline constexpr const char* anotherInstance =
    "http://support.brindlemoor.com/en/articles/5478864-another-instance-of-this-plugin-is-open";
inline constexpr const char* setup = "http://support.brindlemoor.com/en/articles/4813477-plugin-suite-fl-studio";
} // namespace SupportAddresses
