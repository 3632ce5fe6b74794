import type { ReactNode } from "react";

interface DialogProps {
  /** The box's class, e.g. "kmz-modal". */
  className: string;
  /** Further classes of the backdrop, e.g. "structure-backdrop". */
  backdropClassName?: string;
  /** Further classes of the head, e.g. "structure-head". */
  headClassName?: string;
  kicker: ReactNode;
  title: ReactNode;
  onClose: () => void;
  /** Buttons in the head before "×" (the managers' "⇧ Import", "⇩ Export"). */
  headButtons?: ReactNode;
  /** Class of the "×" button, where a dialog gives it one. */
  closeClassName?: string;
  footer?: ReactNode;
  children?: ReactNode;
}

/**
 * A dialog box over a translucent backdrop. A mouse-down on the backdrop closes it; one
 * inside the box is stopped there. There is no cancel: fields act at once.
 */
export function Dialog(props: DialogProps) {
  const backdropClass = props.backdropClassName ? `modal-backdrop ${props.backdropClassName}` : "modal-backdrop";
  return (
    <div className={backdropClass} onMouseDown={props.onClose}>
      <section className={props.className} role="dialog" aria-label={typeof props.title === "string" ? props.title : undefined} onMouseDown={(event) => event.stopPropagation()}>
        <DrawerHead
          className={props.headClassName}
          kicker={props.kicker}
          title={props.title}
          onClose={props.onClose}
          buttons={props.headButtons}
          closeClassName={props.closeClassName}
        />
        {props.children}
        {props.footer}
      </section>
    </div>
  );
}

interface DrawerHeadProps {
  className?: string;
  kicker: ReactNode;
  title: ReactNode;
  onClose: () => void;
  buttons?: ReactNode;
  closeClassName?: string;
}

/** The dark head of every dialog and drawer: kicker over title, buttons ending with "×". */
export function DrawerHead({ className, kicker, title, onClose, buttons, closeClassName }: DrawerHeadProps) {
  const close = (
    <button type="button" className={closeClassName} aria-label="Schließen" onClick={onClose}>
      ×
    </button>
  );
  return (
    <div className={className ? `drawer-head ${className}` : "drawer-head"}>
      <div>
        <span>{kicker}</span>
        <h2>{title}</h2>
      </div>
      {buttons ? (
        <div className="drawer-head-actions">
          {buttons}
          {close}
        </div>
      ) : (
        close
      )}
    </div>
  );
}

interface ModalFooterProps {
  text: ReactNode;
  buttonText: string;
  onClose: () => void;
  className?: string;
}

/** The footer of four overlays: a summary at the left, one primary button that only closes. */
export function ModalFooter({ text, buttonText, onClose, className }: ModalFooterProps) {
  return (
    <div className={className ? `modal-footer ${className}` : "modal-footer"}>
      <span>{text}</span>
      <button type="button" className="primary" onClick={onClose}>
        {buttonText}
      </button>
    </div>
  );
}

interface DrawerProps {
  /** The container's class, e.g. "unit-drawer" or "left-tool-drawer". */
  className: string;
  /** Classes of a section that wraps head and body and fills the container ("sections-modal compact-sections"). */
  sectionClassName?: string;
  kicker: ReactNode;
  title: ReactNode;
  onClose: () => void;
  footer?: ReactNode;
  children?: ReactNode;
}

/**
 * A panel fixed to a side of the window below the header. It has no backdrop: the
 * workspace beside it stays usable and a mouse-down elsewhere closes nothing.
 */
export function Drawer({ className, sectionClassName, kicker, title, onClose, footer, children }: DrawerProps) {
  const content = (
    <>
      <DrawerHead kicker={kicker} title={title} onClose={onClose} />
      {children}
      {footer}
    </>
  );
  return <aside className={className}>{sectionClassName ? <section className={sectionClassName}>{content}</section> : content}</aside>;
}
