#pragma once
// Where a framework file lives: an absolute path (Global) or one of the application's folders.
namespace Tessaril {

enum class TargetDirectory { Global = 0, DataPath = 1, PersistentDataPath = 2, Cache = 3, StreamingAssets = 4 };

}  // namespace Tessaril
