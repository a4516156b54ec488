// The application library; its windows and the command line live here.
namespace kestrum { }
