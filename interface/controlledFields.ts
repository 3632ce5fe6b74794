import { options, type VNode } from "preact";

// Two things React DOM does for a field drawn with a `value` (or `checked`) that Preact's
// compatibility layer leaves to the browser: the field goes back to what it was drawn with
// when an event's handler changed nothing, and a select whose value no option has shows
// its first enabled option rather than none.

type Field = HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement;
type Drawn = { value?: unknown; checked?: unknown };

/** `__e` is Preact's (stable, shortened) name for the DOM node a vnode was drawn into. */
type DrawnVNode = VNode<Drawn> & { __e?: Node | null };

const drawnWith = new WeakMap<Field, Drawn>();

const isField = (node: unknown): node is Field =>
  node instanceof HTMLInputElement || node instanceof HTMLTextAreaElement || node instanceof HTMLSelectElement;

function showFirstOption(select: HTMLSelectElement) {
  if (select.multiple || select.selectedIndex >= 0) return;
  const first = Array.from(select.options).find((option) => !option.disabled);
  if (first) first.selected = true;
}

function restore(field: Field) {
  const drawn = drawnWith.get(field);
  if (!drawn) return;
  if (drawn.value != null && field.value !== String(drawn.value)) field.value = String(drawn.value);
  if (drawn.checked != null && field instanceof HTMLInputElement) field.checked = Boolean(drawn.checked);
  if (field instanceof HTMLSelectElement) showFirstOption(field);
}

const diffed = options.diffed;
options.diffed = (vnode: DrawnVNode) => {
  const node = vnode.__e;
  if (typeof vnode.type === "string" && isField(node)) {
    const { value, checked } = vnode.props;
    if (value != null || checked != null) drawnWith.set(node, { value, checked });
    if (value != null && node instanceof HTMLSelectElement) showFirstOption(node);
  }
  diffed?.(vnode);
};

const event = options.event;
options.event = (e: Event) => {
  const field = e.currentTarget;
  if ((e.type === "input" || e.type === "change") && isField(field) && drawnWith.has(field)) {
    // Preact draws what the handler changed in a microtask the handler queues; this one runs after it.
    queueMicrotask(() => queueMicrotask(() => restore(field)));
  }
  return event ? event(e) : e;
};
