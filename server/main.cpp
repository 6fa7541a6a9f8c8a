// ludomat-server: the studio's web server. Serves the content folder (version file, update
// package, help pages, script catalogue) and answers every endpoint the studio calls.

#include "server/http_server.h"
#include "server/member_area.h"
#include "server/rate_limiter.h"
#include "server/routes.h"
#include "server/storage.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace ludomat::server;

constexpr int kDefaultPort = 8087;
const char kDefaultBind[] = "127.0.0.1";

// The content an installed copy ships beside the program, or empty when it runs from a build.
fs::path installedContent()
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    fs::path content = self.parent_path().parent_path() / "share" / "ludomat" / "server-content";
    return fs::is_directory(content / "ludomat", error) ? content : fs::path();
}

fs::path userDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path folder = data && *data ? fs::path(data) : fs::path(home ? home : ".") / ".local" / "share";
    return folder / "ludomat-server";
}

// An installed server serves a copy in the user's data folder, made on its first start, so a
// teacher can add games to the catalogue; a copy that is there is never overwritten.
fs::path userContentCopy(const fs::path& installed)
{
    fs::path copy = userDataFolder() / "content";
    std::error_code error;
    if (fs::is_directory(copy / "ludomat", error)) return copy;
    // Named after the process: two servers starting together each copy into their own folder,
    // and the first rename wins.
    fs::path staging = copy.string() + ".copiando-" + std::to_string(::getpid()) + "~";
    fs::remove_all(staging, error);
    fs::create_directories(copy.parent_path(), error);
    fs::copy(installed, staging, fs::copy_options::recursive, error);
    if (!error) fs::rename(staging, copy, error);
    if (error) {
        fs::remove_all(staging, error);
        // Another server may have put its copy there first.
        return fs::is_directory(copy / "ludomat", error) ? copy : installed;  // read-only content still serves
    }
    return copy;
}

// The content shipped with the project: the installed copy (through the user's own copy), or
// the source tree's for a build.
fs::path shippedContent()
{
    if (fs::path installed = installedContent(); !installed.empty()) return userContentCopy(installed);
    return LUDOMAT_SERVER_CONTENT;
}

struct Options {
    fs::path root;
    int port = kDefaultPort;
    std::string bind = kDefaultBind;
    std::string database;
    int databaseConnections = 8;
    bool rateLimit = true;
    fs::path drainFile;
    MemberAreaSettings members;
    HttpLimits limits;
};

// The members' database outside the content folder, so content can be read-only and shared.
std::string defaultDatabase()
{
    fs::path folder = userDataFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    return (folder / "ludomat.db").string();
}

void printHelp()
{
    std::cout << "Uso: ludomat-server [--root PASTA] [--port N] [--bind ENDERECO] [--database ARQUIVO]\n"
                 "                      [--default-group NOME] [--max-connections N]\n"
                 "                      [--max-connections-per-address N] [--min-password-length N]\n"
                 "                      [--key-idle-seconds N] [--database-connections N]\n"
                 "                      [--no-rate-limit] [--drain-file ARQUIVO]\n"
                 "\n"
                 "Servidor do Ludomat: versão, pacote de atualização, páginas de ajuda, catálogo de\n"
                 "scripts e área de membros.\n"
                 "\n"
                 "  --root PASTA        pasta de conteúdo (padrão: o conteúdo que vem com o Ludomat; instalado,\n"
                 "                      uma cópia dele em ~/.local/share/ludomat-server/content)\n"
                 "  --port N            porta (padrão 8087; 0 escolhe uma porta livre)\n"
                 "  --bind ENDERECO     endereço de escuta (padrão 127.0.0.1)\n"
                 "  --database ARQUIVO  banco SQLite dos membros (padrão: ~/.local/share/ludomat-server/ludomat.db)\n"
                 "                      ou um PostgreSQL: postgresql://USUARIO:SENHA@MAQUINA:PORTA/BANCO\n"
                 "  --database-connections N  conexões abertas com o PostgreSQL, e requisições atendidas ao\n"
                 "                      mesmo tempo (padrão 8)\n"
                 "  --no-rate-limit     não limita as requisições por chave e endereço (quando um balanceador\n"
                 "                      na frente, como o HAProxy, já limita para todos os servidores)\n"
                 "  --drain-file ARQUIVO  enquanto ARQUIVO existir, /healthz responde 503 e o balanceador\n"
                 "                      manda os membros para os outros servidores (para parar ou atualizar\n"
                 "                      este sem cortar ninguém)\n"
                 "  --default-group NOME  grupo de quem se cadastra (padrão: Turma)\n"
                 "  --max-connections N   conexões abertas ao mesmo tempo (padrão 10000)\n"
                 "  --max-connections-per-address N\n"
                 "                      conexões abertas de um mesmo endereço (padrão 256)\n"
                 "  --min-password-length N  tamanho mínimo da senha de um novo cadastro (padrão 8)\n"
                 "  --max-listing-lines N  linhas que uma listagem na conversa pode ter (padrão 1000)\n"
                 "  --key-idle-seconds N  uma chave de acesso sem uso por N segundos deixa de valer\n"
                 "                      (padrão 604800, uma semana)\n"
                 "  --help              mostra esta ajuda\n"
                 "\n"
                 "Escreve \"ouvindo em http://ENDERECO:PORTA/\" ao começar e uma linha por requisição.\n"
                 "Termina limpo com SIGTERM ou Ctrl+C.\n";
}

// Reads the value of `option` into `out`; false after saying why when it is not a whole number
// from `low` to `high`.
template <typename T>
bool number(const std::string& option, const std::string& text, long long low, long long high, T& out)
{
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || value < low || value > high) {
        std::cerr << "ludomat-server: valor inválido para " << option << ": " << text << " (de " << low << " a " << high
                  << ")\n";
        return false;
    }
    out = T(value);
    return true;
}

// Returns false after printing the reason when the command line is wrong.
bool parseOptions(int argc, char** argv, Options& options, bool& help)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--root" && value(text)) {
            options.root = text;
        } else if (arg == "--port" && value(text)) {
            char* end = nullptr;
            long port = std::strtol(text.c_str(), &end, 10);
            if (*end || port < 0 || port > 65535) {
                std::cerr << "ludomat-server: porta inválida: " << text << "\n";
                return false;
            }
            options.port = int(port);
        } else if (arg == "--bind" && value(text)) {
            options.bind = text;
        } else if (arg == "--database" && value(text)) {
            options.database = text;
        } else if (arg == "--database-connections" && value(text)) {
            if (!number(arg, text, 1, 1000, options.databaseConnections)) return false;
        } else if (arg == "--no-rate-limit") {
            options.rateLimit = false;
        } else if (arg == "--drain-file" && value(text) && !text.empty()) {
            options.drainFile = text;
        } else if (arg == "--default-group" && value(text) && !text.empty()) {
            options.members.defaultGroup = text;
        } else if (arg == "--max-connections" && value(text)) {
            if (!number(arg, text, 1, 1'000'000, options.limits.maxConnections)) return false;
        } else if (arg == "--max-connections-per-address" && value(text)) {
            if (!number(arg, text, 1, 1'000'000, options.limits.maxConnectionsPerAddress)) return false;
        } else if (arg == "--min-password-length" && value(text)) {
            if (!number(arg, text, 1, 64, options.members.minPasswordLength)) return false;
        } else if (arg == "--max-listing-lines" && value(text)) {
            if (!number(arg, text, 1, 1'000'000, options.members.maxListingLines)) return false;
        } else if (arg == "--key-idle-seconds" && value(text)) {
            if (!number(arg, text, 1, 10LL * 365 * 24 * 3600, options.members.keyIdleSeconds)) return false;
        } else {
            std::cerr << "ludomat-server: opção desconhecida ou sem valor: " << arg << " (veja --help)\n";
            return false;
        }
    }
    return true;
}

// Replaces the value of `key=` in a logged target with "***".
void hideValue(std::string& target, const std::string& key)
{
    for (size_t at = target.find(key); at != std::string::npos; at = target.find(key, at + 1)) {
        if (at > 0 && target[at - 1] != '?' && target[at - 1] != '&') continue;
        size_t begin = at + key.size();
        size_t end = std::min(target.find('&', begin), target.size());
        target.replace(begin, end - begin, "***");
    }
}

void logRequest(const Request& request, const Response& response)
{
    static std::mutex lock;
    // The target as it arrived, so the log shows the query keys in the order they were sent.
    std::string target;
    for (unsigned char c : request.target) target += c < 0x20 || c == 0x7F ? '?' : char(c);
    // Neither a password nor a member key ever reaches the log.
    hideValue(target, "Senha=");
    hideValue(target, "Idk=");
    std::lock_guard guard(lock);
    std::fprintf(stderr, "%s %s %s %d\n", request.remoteAddress.c_str(), request.method.c_str(), target.c_str(),
                 response.status);
    std::fflush(stderr);
}

// Room for as many connections as allowed, or fewer connections when the system says no.
void raiseDescriptorLimit(HttpLimits& limits)
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
    const rlim_t wanted = rlim_t(limits.maxConnections) + 64;
    if (files.rlim_cur < wanted) {
        files.rlim_cur = std::min(wanted, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < wanted) {
        limits.maxConnections = files.rlim_cur > 128 ? size_t(files.rlim_cur) - 64 : 64;
        std::cerr << "ludomat-server: o sistema permite " << files.rlim_cur << " arquivos abertos; até "
                  << limits.maxConnections << " conexões\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    bool help = false;
    if (!parseOptions(argc, argv, options, help)) return 2;
    if (help) {
        printHelp();
        return 0;
    }
    if (options.root.empty()) options.root = shippedContent();
    if (!fs::is_directory(options.root / "ludomat")) {
        std::cerr << "ludomat-server: pasta de conteúdo sem \"ludomat/\": " << options.root << "\n";
        return 1;
    }
    if (options.database.empty()) options.database = defaultDatabase();

    std::unique_ptr<Storage> storage;
    try {
        storage = openStorage(options.database, options.databaseConnections);
    } catch (const std::exception& error) {
        // The address may carry a password: only its engine is named.
        std::string name = isPostgresAddress(options.database) ? "PostgreSQL" : options.database;
        std::cerr << "ludomat-server: não foi possível abrir o banco " << name << ": " << error.what() << "\n";
        return 1;
    }

    // SIGTERM and Ctrl+C are taken by one thread that stops the server; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    MemberArea members(*storage, options.members);
    RateLimiter limiter;
    Context context{options.root, &members, options.rateLimit ? &limiter : nullptr, options.drainFile};
    Router router(context);
    // A handler waits for PostgreSQL on each query: one per connection keeps them all busy.
    if (isPostgresAddress(options.database))
        options.limits.handlerThreads = std::max(options.limits.handlerThreads, options.databaseConnections);
    raiseDescriptorLimit(options.limits);
    HttpServer server(
        options.limits, [&router](Request& request, Response& response) { router.dispatch(request, response); },
        logRequest);
    int port = 0;
    try {
        port = server.listen(options.bind, options.port);
    } catch (const std::exception& error) {
        std::cerr << "ludomat-server: " << error.what() << "\n";
        return 1;
    }
    std::cout << "ouvindo em http://" << options.bind << ":" << port << "/" << std::endl;

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    server.run();
    // The server may end without a signal (an error); wake the waiting thread then.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::cerr << "ludomat-server: encerrado" << std::endl;
    return 0;
}
