#pragma once

// Every event handler of the program runs behind this guard: an error that escapes a handler ends
// that handler only; its message is shown through the error display and the program goes on. No
// exception crosses Qt's event loop.
//
//     guard::connect(button, &QPushButton::clicked, this, &TfmConfig::Button1Click);
//     guard::connect(action, &QAction::triggered, this, [this] { RebuildTable(); });
//     grid->onSelectCell = guard::wrap([this](int col, int row, bool &canSelect) { … });
//     grid->onDrawCell = guard::wrap([this](QPainter &painter, …) { … }, guard::Show::AfterPaint);
//
// A handler may take fewer arguments than the signal gives (the leading ones are passed).

#include <QApplication>
#include <QObject>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace guard {

// When the message of an error that ends a handler is shown.
enum class Show {
    AtOnce,
    // For handlers that paint (a grid's draw-cell handler): once the paint is over, and each
    // message once in the program's run. An error box in the middle of a paint would only paint
    // again, and a paint that keeps failing would bring the box back with every repaint.
    AfterPaint,
};

// Runs the handler. An AppError, or any other std::exception, that escapes it is shown through the
// error display (std::bad_alloc as outOfMemoryMessage()); the result then is false.
bool run(const std::function<void()> &handler, Show when = Show::AtOnce) noexcept;

// Shows the message of the exception being handled (call inside a catch block).
void showCurrentError() noexcept;

namespace detail {

template <class F, class Tuple, std::size_t... I>
constexpr bool invocableWith(std::index_sequence<I...>)
{
    return std::is_invocable_v<F &, std::tuple_element_t<I, Tuple>...>;
}

// Calls f with the longest leading part of args that it accepts.
template <std::size_t N, class F, class... Args> void invokeLeading(F &f, Args &...args)
{
    using Tuple = std::tuple<Args &...>;
    if constexpr (invocableWith<F, Tuple>(std::make_index_sequence<N>{})) {
        Tuple all(args...);
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(f, std::get<I>(all)...);
        }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the handler cannot take the arguments of this signal");
        if constexpr (N > 0)
            invokeLeading<N - 1>(f, args...);
    }
}

template <class Receiver, class Method> auto bindMethod(Receiver *receiver, Method method)
{
    return [receiver, method](auto &&...args)
               -> decltype(std::invoke(method, receiver, std::forward<decltype(args)>(args)...)) {
        return std::invoke(method, receiver, std::forward<decltype(args)>(args)...);
    };
}

} // namespace detail

// The handler as a callable that runs it behind the guard, for events a component calls itself
// (the grid's). It takes any arguments and passes the handler the leading ones it accepts.
template <class Handler> auto wrap(Handler handler, Show when = Show::AtOnce)
{
    return [handler = std::move(handler), when](auto &&...args) mutable {
        const auto call = [&] {
            detail::invokeLeading<sizeof...(args)>(handler, args...);
        };
        // Passed by reference, which std::function keeps without allocating: a grid calls its
        // draw-cell handler for every cell it paints.
        run(std::cref(call), when);
    };
}

// Connects signal to handler (a callable, or a member function of context), run behind the guard.
template <class Sender, class Signal, class Context, class Handler>
QMetaObject::Connection connect(const Sender *sender, Signal signal, Context *context,
                                Handler handler)
{
    if constexpr (std::is_member_function_pointer_v<Handler>)
        return QObject::connect(sender, signal, context,
                                wrap(detail::bindMethod(context, handler)));
    else
        return QObject::connect(sender, signal, context, wrap(std::move(handler)));
}

} // namespace guard

// The application object: its event delivery is the guard's last net, for errors that escape an
// event handler (paint, close, key events) rather than a connected handler.
class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
